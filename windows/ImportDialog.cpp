#include "windows/ImportDialog.h"

#include "ui_ImportDialog.h"

#include "ui/StatusText.h"
#include "domain/MapLimits.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

// The file's objects and the plan, drawn in plain latitude and longitude
// (longitude shrunk by the cosine of the middle latitude): polygons in grey,
// lines in black, the cover rectangles and geofence circles red, the marks
// blue with the coastal zone width around them, the page boundaries blue.
class TImportPreview : public QWidget
{
public:
    explicit TImportPreview(QWidget *parent) : QWidget(parent)
    {
        setAccessibleName(QStringLiteral("Preview"));
        setMinimumSize(300, 240);
    }

    void show(const QList<TGisObject> &objects, const TImportPlan &plan, const TMapPages &map, double markRadiusNm)
    {
        m_markRadiusNm = markRadiusNm;
        m_objects = objects;
        m_added = plan.added;
        m_map = map;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 255, 255));
        const std::optional<TGeoMap> extent = shownExtent();
        if (!extent)
            return;
        const double middle = (extent->Top + extent->Bottom) / 2.0;
        const double shrink = std::max(0.05, std::cos(middle * std::numbers::pi / 180.0));
        const double w = std::max(1e-6, (extent->Right - extent->Left) * shrink);
        const double h = std::max(1e-6, extent->Top - extent->Bottom);
        const double scale = std::min((width() - 20) / w, (height() - 20) / h);
        const QPointF origin((width() - w * scale) / 2.0, (height() - h * scale) / 2.0);
        const auto at = [&](const TKoord &k) {
            return origin + QPointF((k.Lon - extent->Left) * shrink * scale, (extent->Top - k.Lat) * scale);
        };
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        for (int page = 0; page < MapPageCount; ++page) {
            const TPage p = mapref::page(m_map.pages, page);
            painter.drawRect(QRectF(at(TKoord{p.North, p.West}), at(TKoord{p.South, p.East})));
        }

        for (const TGisObject &o : std::as_const(m_objects)) {
            if (o.kind == TGisObject::Kind::Polygon) {
                QPainterPath path;
                for (const QList<TKoord> &ring : o.polygon.rings) {
                    QPolygonF poly;
                    for (const TKoord &k : ring)
                        poly.append(at(k));
                    path.addPolygon(poly);
                    path.closeSubpath();
                }
                painter.setPen(QPen(Qt::darkGray, 1));
                painter.setBrush(QColor(255, 255, 255));
                painter.drawPath(path);
            } else if (o.kind == TGisObject::Kind::Line) {
                QPolygonF line;
                for (const TKoord &k : o.points)
                    line.append(at(k));
                painter.setPen(QPen(Qt::black, 1));
                painter.drawPolyline(line);
            }
        }
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(QBrush(Qt::red, Qt::FDiagPattern));
        for (const TRegionF &regions : m_added.regions)
            for (const TGeoMap &r : regions)
                painter.drawRect(QRectF(at(TKoord{r.Top, r.Left}), at(TKoord{r.Bottom, r.Right})));
        for (const TCircleF &circles : m_added.circles)
            for (const TKoord &k : circles)
                painter.drawEllipse(at(k), 4.0, 4.0);
        painter.setPen(QPen(Qt::blue, 1));
        painter.setBrush(QBrush(Qt::blue, Qt::FDiagPattern));
        const double markRadius = std::max(3.0, m_markRadiusNm / 60.0 * scale);
        for (const TCircleF &marks : m_added.marks)
            for (const TKoord &k : marks)
                painter.drawEllipse(at(k), markRadius, markRadius);
    }

private:
    // Everything of the file inside the region's pages, and what is added.
    std::optional<TGeoMap> shownExtent() const
    {
        std::optional<TGeoMap> r;
        const auto include = [&](const TKoord &k) {
            if (!std::isfinite(k.Lat) || !std::isfinite(k.Lon))
                return;
            bool inRegion = false;
            for (int page = 0; page < MapPageCount; ++page) {
                const TPage p = mapref::page(m_map.pages, page);
                inRegion = inRegion || (k.Lat >= p.South && k.Lat <= p.North && k.Lon >= p.West && k.Lon <= p.East);
            }
            if (!inRegion)
                return;
            if (!r) {
                r = geoRect(k.Lat, k.Lon, k.Lon, k.Lat);
                return;
            }
            r->Top = std::max(r->Top, k.Lat);
            r->Bottom = std::min(r->Bottom, k.Lat);
            r->Left = std::min(r->Left, k.Lon);
            r->Right = std::max(r->Right, k.Lon);
        };
        for (const TGisObject &o : m_objects) {
            for (const TKoord &k : o.points)
                include(k);
            for (const QList<TKoord> &ring : o.polygon.rings)
                for (const TKoord &k : ring)
                    include(k);
        }
        for (int page = 0; page < MapPageCount; ++page) {
            const auto i = static_cast<size_t>(page);
            for (const TKoord &k : m_added.marks[i])
                include(k);
            for (const TKoord &k : m_added.circles[i])
                include(k);
        }
        if (r) {
            const double margin = std::max({0.01, (r->Top - r->Bottom) * 0.05, (r->Right - r->Left) * 0.05});
            r->Top += margin;
            r->Bottom -= margin;
            r->Left -= margin;
            r->Right += margin;
        }
        return r;
    }

    QList<TGisObject> m_objects;
    TMapContent m_added;
    TMapPages m_map;
    double m_markRadiusNm = 0.0;
};

namespace {

QString wordsLeftText(const TImportPlan &plan)
{
    QStringList pages;
    for (int page = 0; page < MapPageCount; ++page) {
        const auto at = static_cast<size_t>(page);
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
    auto *item = new QListWidgetItem(text, list);
    item->setToolTip(text);
}

QString sharesText(const TImportPlan &plan)
{
    if (plan.polygons == 0)
        return QStringLiteral("No polygon to cover.");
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
    setStatusText(ui->Label_File, QStringLiteral("File: ") + QDir::toNativeSeparators(fileName));
    m_options.markRadiusNm = markRadiusNm;
    m_options.maxRectangles = ui->SpinBox_Rectangles->value();

    connect(ui->RadioButton_PointsAsMarks, &QRadioButton::toggled, this, [this] { replan(); });
    connect(ui->SpinBox_Rectangles, &QSpinBox::valueChanged, this, [this] { replan(); });
    connect(ui->BitBtn_Accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    replan();
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::setOptions(TPointsAs points, int maxRectangles)
{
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
    m_plan = importplan::plan(m_read.objects, m_read.skipped, m_options, m_content, m_map);

    ui->ListBox_Import->clear();
    for (const TImportedObject &o : std::as_const(m_plan.objects))
        addLine(ui->ListBox_Import, QStringLiteral("%1 (%2): %3").arg(o.name, o.layer, o.text));
    ui->ListBox_LeftOut->clear();
    for (const TLeftOut &o : std::as_const(m_plan.leftOut))
        addLine(ui->ListBox_LeftOut, QStringLiteral("%1: %2").arg(o.name, o.reason));
    for (const QString &s : std::as_const(m_plan.skipped))
        addLine(ui->ListBox_LeftOut, s);

    setStatusText(ui->Label_WordsLeft, wordsLeftText(m_plan));
    setStatusText(ui->Label_Shares, sharesText(m_plan));
    setStatusText(ui->Label_Summary, m_plan.summary().join(QLatin1Char('\n')));
    ui->BitBtn_Accept->setEnabled(!m_plan.empty());
    m_preview->show(m_read.objects, m_plan, m_map, m_options.markRadiusNm);
}

#include "moc_ImportDialog.cpp"
