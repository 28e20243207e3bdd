#pragma once

#include <QString>

#include <optional>

// The texts the tool puts into the fields of a sentence: the characters
// NMEA 0183 reserves, and the forms of the keys and the map reference that
// the bracket, security and map reference commands carry.
namespace sentencetext {

// The first reserved character of `text`, described for a message ("the
// character '*'", "a control character"); nothing when it holds none.
std::optional<QString> reservedCharacter(const QString &text);

// A text in the form the device takes, or what is wrong with it.
struct Checked
{
    std::optional<QString> text; // normalised; unset when the text is refused
    QString problem;             // "it is empty", "it has 7 groups instead of 8", ...
};

// A key: eight groups of "0x" and four hex digits separated by commas
// (55 characters). Lower-case digits and "0X" are taken and written as "0x"
// and upper-case digits. The problem never quotes the key itself.
Checked key(const QString &text);
inline constexpr const char *kKeyForm = "A key is eight groups of 0x and four hex digits, separated by commas.";

// A map reference: twelve words of four hex digits separated by commas
// (59 characters). Lower-case digits are written in upper case.
Checked mapReference(const QString &text);
inline constexpr const char *kMapReferenceForm =
    "A map reference is twelve words of four hex digits, separated by commas.";

} // namespace sentencetext
