/*
 * Colours and a font helper shared by the painted pictures. The font uses a fixed family at a
 * pixel size with hinting off, so text size follows image pixels and not screen resolution.
 */
#pragma once

#include <QColor>
#include <QFont>

// Colours and fonts shared by the generated pictures.
namespace style {

inline const QColor Sea{0xa8, 0xd8, 0xf0};
inline const QColor Land{0xf2, 0xe8, 0xc8};
inline const QColor Coast{0x1f, 0x4e, 0x79};
inline const QColor Band{0x1f, 0x4e, 0x79};
inline const QColor Paper{Qt::white};
inline const QColor Ink{0x20, 0x20, 0x20};
inline const QColor Accent{0xd0, 0x40, 0x30};

inline QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace style
