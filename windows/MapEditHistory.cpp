#include "windows/MapEditHistory.h"

#include <QUndoCommand>

// One step: the content before and after an edit.
class TMapContentStep : public QUndoCommand
{
public:
    TMapContentStep(TMapEditHistory &history, const QString &text, TMapContent before, TMapContent after)
        : QUndoCommand(text), m_history(history), m_before(std::move(before)), m_after(std::move(after))
    {}

    void undo() override { m_history.restore(m_before); }

    void redo() override
    {
        // The first redo is the push: the edit has already been made.
        if (m_pushed)
            m_history.restore(m_after);
        m_pushed = true;
    }

private:
    TMapEditHistory &m_history;
    TMapContent m_before;
    TMapContent m_after;
    bool m_pushed = false;
};

TMapEditHistory::TMapEditHistory(TMapContent &content, QObject *parent) : QObject(parent), m_content(content)
{
    connect(&m_stack, &QUndoStack::canUndoChanged, this, &TMapEditHistory::stateChanged);
    connect(&m_stack, &QUndoStack::canRedoChanged, this, &TMapEditHistory::stateChanged);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &TMapEditHistory::stateChanged);
}

TMapEditHistory::~TMapEditHistory()
{
    // Clearing the stack on its way out is no change of state to report.
    m_stack.disconnect(this);
}

bool TMapEditHistory::record(const QString &text, const TMapContent &before)
{
    if (before == m_content)
        return false;
    m_stack.push(new TMapContentStep(*this, text, before, m_content));
    return true;
}

void TMapEditHistory::clear()
{
    m_stack.clear();
    m_stack.setClean();
    emit stateChanged();
}

void TMapEditHistory::restore(const TMapContent &content)
{
    m_content = content;
    emit contentRestored();
}

#include "moc_MapEditHistory.cpp"
