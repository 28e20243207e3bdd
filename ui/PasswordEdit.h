#pragma once

#include <QLineEdit>

// A text field for a code: every typed character shows as "#" at once,
// and, as any password field, its text cannot be copied or dragged out.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr char16_t kMaskCharacter = u'#';

    explicit PasswordEdit(QWidget *parent = nullptr);
};
