#pragma once

#include "exchange/DeviceSession.h"
#include "support/FakeLine.h"
#include "support/RecordingPrompts.h"
#include "exchange/SequencerTimer.h"
#include "main/UnitMain.h"
#include "main/CreateMapPage.h"

#include <QCoreApplication>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include <memory>

// A sequencer timer that never fires by itself.
class FakeTimer final : public ISequencerTimer
{
public:
    void start(int ms) override
    {
        active = true;
        lastInterval = ms;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    int interval() const override { return lastInterval; }
    void pause(int) override {}

    // The pending tick, now.
    void fireNow()
    {
        active = false;
        fire();
    }

    bool active = false;
    int lastInterval = 0;
};

// A main window on a fake timer whose message boxes and questions are
// recorded instead of shown.
struct MainWindowFixture
{
    MainWindowFixture()
    {
        auto fake = std::make_unique<FakeTimer>();
        timer = fake.get();
        auto fakeLine = std::make_unique<FakeLine>();
        line = fakeLine.get();
        session = std::make_unique<DeviceSession>(std::move(fakeLine), std::move(fake));
        form = std::make_unique<TFormMain>(*session, map);
        // "Create Map" asks for a map file when none was chosen: none is.
        form->setPrompts(prompts);
        prompts.answerRule = [this](const RecordingPrompts::Call &) { return static_cast<Prompts::Button>(answer); };
        form->administratorSave = [this] { ++saves; };
    }

    // A sentence from the device, routed as the line delivers it; message
    // boxes it causes are shown before this returns.
    void feed(const QString &captured)
    {
        line->feed(captured);
        QCoreApplication::processEvents();
    }

    // Lets queued message boxes open.
    void flush() { QCoreApplication::processEvents(); }

    template<typename T = QWidget> T *w(const char *name) const
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no widget %s", name);
        return found;
    }

    FakeTimer *timer = nullptr;
    FakeLine *line = nullptr;
    std::unique_ptr<DeviceSession> session;
    MapDocument map;
    RecordingPrompts prompts;
    std::unique_ptr<TFormMain> form;
    QStringList &messages = prompts.messages;
    QList<RecordingPrompts::Call> &questions = prompts.questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
    int saves = 0;
};

// The caption a control shows: button text, group title, label or field text.
inline QString captionOf(const QWidget *widget)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(widget))
        return b->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(widget))
        return g->title();
    if (const auto *l = qobject_cast<const QLabel *>(widget))
        return l->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(widget))
        return e->text();
    if (const auto *c = qobject_cast<const QComboBox *>(widget))
        return c->currentText();
    return {};
}

inline QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}
