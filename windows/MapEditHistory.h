#pragma once

#include "domain/MapContent.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

// The undo history of the map window's edits. Each step keeps the map
// content before and after the edit, so undo and redo restore the lists
// exactly, whatever the edit did: a mark, a circle, a region with its
// pieces, a deletion band, "Add manual", a coast band or an import is one
// step each. Whatever replaces the content as a whole (loading a map,
// another region, discarding the edits) clears the history; saving marks
// the clean state, which tells whether the map has unsaved changes.
class TMapEditHistory : public QObject
{
    Q_OBJECT

public:
    explicit TMapEditHistory(TMapContent &content, QObject *parent = nullptr);
    ~TMapEditHistory() override;

    // Records an edit that changed the content from `before` to what it
    // holds now, as one step named `text`; an edit that changed nothing is
    // not recorded. True when a step was recorded.
    bool record(const QString &text, const TMapContent &before);

    // Runs `edit` on the content and records it as one step.
    template<typename Edit> bool edit(const QString &text, Edit &&edit)
    {
        const TMapContent before = m_content;
        edit(m_content);
        return record(text, before);
    }

    void undo() { m_stack.undo(); }
    void redo() { m_stack.redo(); }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }

    // A map was loaded (or the content replaced): nothing to undo, and the
    // content is what the file holds.
    void clear();
    // The map was saved: this is the state without unsaved changes.
    void setClean() { m_stack.setClean(); }
    bool isClean() const { return m_stack.isClean(); }

    QUndoStack &stack() { return m_stack; }

signals:
    // Undo or redo changed the content: the map is drawn again.
    void contentRestored();
    // Undo or redo became possible or impossible, or the clean state changed.
    void stateChanged();

private:
    friend class TMapContentStep;
    void restore(const TMapContent &content);

    TMapContent &m_content;
    QUndoStack m_stack;
};
