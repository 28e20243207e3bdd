#pragma once

// An observer of the settings store: a window that puts its values into the
// store when a file is saved and takes them out when one is loaded.
class ISettings
{
public:
    virtual ~ISettings() = default;

    // Takes the observer's values from the store.
    virtual void LoadSettings() = 0;

    // Puts the observer's values into the store. Returning false stops the
    // save: no file is written (the observer has told the user why).
    virtual bool SaveSettings() = 0;
};
