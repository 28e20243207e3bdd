/*
 * Shows an import plan for a GIS file's objects and works it out again whenever the points choice
 * or the rectangle count changes. Each change goes through replan, which copies the current
 * choices into m_options, sends a request to the runner, disables Accept and shows progress. The
 * runner answers through progressed and planned. showPlan then fills both lists, the status labels
 * and the preview, and enables Accept when the plan is not empty. m_planning tells whether the
 * plan shown still lags behind the choices.
 */
#include "windows/ImportDialog.h"

#include "ui_ImportDialog.h"

#include "map/ImportPlanRunner.h"
#include "ui/StatusText.h"
#include "windows/ImportDialogPreview.h"

#include <QDir>

namespace {

QString wordsLeftText(const TImportPlan &plan)
{
    QStringList pages;
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
        // One entry per page; marksLeft 12 and geofenceWordsLeft 4 on page 0 give "page 0: 12 mark
        // words, 4 geofence words", and the entries are joined with "; ".
        pages.append(QStringLiteral("page %1: %2 mark words, %3 geofence words")
                         .arg(page)
                         .arg(plan.marksLeft[at])
                         .arg(plan.geofenceWordsLeft[at]));
    }
    return QStringLiteral("Left after the import: ") + pages.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// A line of a list, whole in its tool tip where the list cuts it.
void addLine(QListWidget *list, const QString &text)
{
    // The item is created with the list as its parent, which puts it into the list.
    auto *item = new QListWidgetItem(text, list);
    item->setToolTip(text);
}

QString sharesText(const TImportPlan &plan)
{
    // Without polygons there are no shares to give, so a fixed sentence stands in their place.
    if (plan.polygons == 0)
        return QStringLiteral("No polygon to cover.");
    // Fractions become percentages with one decimal: a polygonCovered of 0.8734 is shown as 87.3.
    return QStringLiteral("Polygon covered: %1 %; cover outside the polygon: %2 %.")
        .arg(QString::number(plan.polygonCovered * 100.0, 'f', 1), QString::number(plan.coverOutside * 100.0, 'f', 1));
}

} // namespace

TImportDialog::TImportDialog(const QString &fileName, const TGisRead &read, const TMapContent &content,
                             const TMapPages &map, double markRadiusNm, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ImportDialog>()), m_read(read), m_content(content), m_map(map)
{
    ui->setupUi(this);
    m_preview = new TImportPreview(ui->Frame_Preview);
    ui->Frame_Preview->layout()->addWidget(m_preview);
    // Null coast line and region file: the preview starts with plain water until showCoast
    // supplies them.
    m_preview->setRegion(m_map, nullptr, nullptr);
    m_preview->setObjects(m_read.objects);
    m_runner = new TImportPlanRunner(this);
    setStatusText(ui->Label_File, QStringLiteral("File: ") + QDir::toNativeSeparators(fileName));
    m_options.markRadiusNm = markRadiusNm;
    // The rectangle count is read from the form's spin box, so the first plan uses its designed
    // value.
    m_options.maxRectangles = ui->SpinBox_Rectangles->value();

    // Switching to circles unchecks the marks button, so this one toggled signal covers a change
    // in either direction.
    connect(ui->RadioButton_PointsAsMarks, &QRadioButton::toggled, this, [this] { replan(); });
    connect(ui->SpinBox_Rectangles, &QSpinBox::valueChanged, this, [this] { replan(); });
    connect(ui->BitBtn_Accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_runner, &TImportPlanRunner::planned, this, &TImportDialog::showPlan);
    connect(m_runner, &TImportPlanRunner::progressed, this, &TImportDialog::showProgress);
    setStatusText(ui->Label_WordsLeft, QStringLiteral("Left after the import: being worked out."));
    setStatusText(ui->Label_Shares, QStringLiteral("Polygons covered: being worked out."));
    // The first plan is requested straight away, from the constructor.
    replan();
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::showCoast(const TCoastLine &coastLine, const TRegionMapFile &regionFile)
{
    m_preview->setRegion(m_map, &coastLine, &regionFile);
}

void TImportDialog::setOptions(TPointsAs points, int maxRectangles)
{
    // The blockers keep both setters from starting a plan each; the single replan below follows
    // instead.
    const QSignalBlocker blockRadio(ui->RadioButton_PointsAsMarks);
    const QSignalBlocker blockSpin(ui->SpinBox_Rectangles);
    (points == TPointsAs::Marks ? ui->RadioButton_PointsAsMarks : ui->RadioButton_PointsAsCircles)->setChecked(true);
    ui->SpinBox_Rectangles->setValue(maxRectangles);
    replan();
}

void TImportDialog::replan()
{
    m_options.points = ui->RadioButton_PointsAsMarks->isChecked() ? TPointsAs::Marks : TPointsAs::Circles;
    m_options.maxRectangles = ui->SpinBox_Rectangles->value();
    // The plan reads copies: the map may not change under it.
    m_runner->request(TImportPlanRunner::TRequest{m_read.objects, m_read.skipped, m_options, m_content, m_map});
    // planning() reports true from here until the runner's planned signal reaches showPlan.
    m_planning = true;
    ui->BitBtn_Accept->setEnabled(false);
    ui->ProgressBar_Import->setValue(0);
    ui->ProgressBar_Import->setVisible(true);
    // Puts 0 % into the summary label at once, replacing the previous plan's summary.
    showProgress(0);
}

void TImportDialog::showProgress(int percent)
{
    ui->ProgressBar_Import->setValue(percent);
    setStatusText(ui->Label_Summary,
                  QStringLiteral("Working out the import for the choices made: %1 % done. \"Accept\" is ready when "
                                 "it is done; a new choice starts it again.")
                      .arg(percent));
}

void TImportDialog::showPlan(const TImportPlan &plan)
{
    // The plan is kept by value; the lists and labels below are rebuilt from this copy.
    m_plan = plan;
    m_planning = false;
    ui->ListBox_Import->clear();
    for (const TImportedObject &o : std::as_const(m_plan.objects))
        addLine(ui->ListBox_Import, QStringLiteral("%1 (%2): %3").arg(o.name, o.layer, o.text));
    ui->ListBox_LeftOut->clear();
    for (const TLeftOut &o : std::as_const(m_plan.leftOut))
        addLine(ui->ListBox_LeftOut, QStringLiteral("%1: %2").arg(o.name, o.reason));
    // Objects the reader skipped come after the plan's left-out objects, in the same list.
    for (const QString &s : std::as_const(m_plan.skipped))
        addLine(ui->ListBox_LeftOut, s);

    setStatusText(ui->Label_WordsLeft, wordsLeftText(m_plan));
    setStatusText(ui->Label_Shares, sharesText(m_plan));
    setStatusText(ui->Label_Summary, m_plan.summary().join(QLatin1Char('\n')));
    ui->ProgressBar_Import->setVisible(false);
    // Accept stays off for an empty plan, since there is nothing to take.
    ui->BitBtn_Accept->setEnabled(!m_plan.empty());
    m_preview->showPlan(m_plan, m_options.markRadiusNm);
    emit planShown();
}

#include "moc_ImportDialog.cpp"
