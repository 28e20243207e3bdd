#pragma once

// The level the password window opens with a code.
enum class AccessLevel {
    Service, // factory functions
    Trace,   // the terminal click area and the sent sentences
    Lock,    // any other text: the administrator functions are locked
};
