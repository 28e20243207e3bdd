#pragma once

#include "map/ImportPlan.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// Works out import plans on a thread of its own, so that the window that
// asks stays responsive while a large file is covered. One plan is worked
// out at a time, from copies of its inputs (the plan reads nothing else). A
// request while one is being worked out stops that one, whose plan is never
// delivered, and starts once it has stopped. Progress and plans arrive on
// the runner's own thread, through its event loop.
class TImportPlanRunner : public QObject
{
    Q_OBJECT

public:
    // What one plan is worked out from.
    struct TRequest
    {
        QList<TGisObject> objects;
        QStringList skipped;
        TImportOptions options;
        TMapContent content;
        TMapPages map;
    };

    explicit TImportPlanRunner(QObject *parent = nullptr);
    // Stops the plan being worked out and waits for its thread.
    ~TImportPlanRunner() override;
    TImportPlanRunner(const TImportPlanRunner &) = delete;
    TImportPlanRunner &operator=(const TImportPlanRunner &) = delete;

    void request(TRequest request);
    // A plan asked for has not arrived yet.
    bool busy() const { return m_running || m_pending.has_value(); }

signals:
    // How far the plan asked for last has got, 0 to 100.
    void progressed(int percent);
    // The plan asked for last.
    void planned(const TImportPlan &plan);

private:
    void launch();
    void finished(quint64 generation, const TImportPlan &plan);

    std::optional<TRequest> m_pending;
    bool m_running = false;
    quint64 m_generation = 0; // of the request made last
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::thread m_thread;
};
