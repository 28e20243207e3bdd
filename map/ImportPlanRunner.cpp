/*
 * Runs importplan::plan on a std::thread, one request at a time, and posts progress and the plan
 * back to this object's thread through queued calls. A request made during a run raises that run's
 * stop flag and waits in m_pending, and finished() joins the thread and launches it. Each request
 * raises m_generation, and posts from an older generation emit nothing.
 */
#include "map/ImportPlanRunner.h"

#include <QMetaObject>

TImportPlanRunner::TImportPlanRunner(QObject *parent) : QObject(parent) {}

TImportPlanRunner::~TImportPlanRunner()
{
    if (m_stop)
        m_stop->store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void TImportPlanRunner::request(TRequest request)
{
    ++m_generation;
    m_pending = std::move(request);
    // Only the stop flag is raised here; finished() launches the pending request after that thread
    // returns.
    if (m_running)
        m_stop->store(true);
    else
        launch();
}

void TImportPlanRunner::launch()
{
    TRequest request = std::move(*m_pending);
    m_pending.reset();
    m_running = true;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = m_generation;
    // The thread posts to this object, which outlives it: the destructor
    // waits for it. Posts that arrive after the object are dropped with it.
    m_thread = std::thread([this, generation, stop = m_stop, request = std::move(request)] {
        int shown = -1;
        TPlanWatch watch;
        watch.stopped = [&stop] { return stop->load(); };
        watch.progress = [&](double share) {
            // The share is truncated and posted only when the percent changes: shares 0.371 and
            // then 0.379 both give 37, so only the first one posts.
            const int percent = static_cast<int>(share * 100.0);
            if (percent == shown)
                return;
            shown = percent;
            QMetaObject::invokeMethod(
                this,
                [this, generation, percent] {
                    if (generation == m_generation)
                        emit progressed(percent);
                },
                Qt::QueuedConnection);
        };
        const TImportPlan plan =
            importplan::plan(request.objects, request.skipped, request.options, request.content, request.map, watch);
        QMetaObject::invokeMethod(
            this, [this, generation, plan] { finished(generation, plan); }, Qt::QueuedConnection);
    });
}

void TImportPlanRunner::finished(quint64 generation, const TImportPlan &plan)
{
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    if (m_pending) {
        launch();
        return;
    }
    if (generation == m_generation && !plan.stopped)
        emit planned(plan);
}

#include "moc_ImportPlanRunner.cpp"
