#pragma once

#include "map/GisImport.h"
#include "map/ImportPlan.h"
#include "map/RegionMapFile.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ImportDialog;
}
class TImportPlanRunner;
class TImportPreview;

// The preview of an import: what goes to the map and what is left out with
// the reason, drawn over the objects of the file and the region's coast
// line; the choice of points as marks or circles and of N, the rectangles
// per polygon; the words each page has left and the shares of the
// polygons' covers. "Accept" takes the plan, "Cancel" nothing; the map is
// not touched here.
//
// The plan is worked out on a thread of its own (TImportPlanRunner) once
// for each change of the choices, with its progress shown; a change while
// one is worked out supersedes it. "Accept" waits for the plan of the
// choices shown.
class TImportDialog : public QDialog
{
    Q_OBJECT

public:
    TImportDialog(const QString &fileName, const TGisRead &read, const TMapContent &content, const TMapPages &map,
                  double markRadiusNm, QWidget *parent = nullptr);
    ~TImportDialog() override;

    // The region's coast line and region map file, drawn under the preview.
    void showCoast(const TCoastLine &coastLine, const TRegionMapFile &regionFile);

    // The choices shown.
    TImportOptions options() const { return m_options; }
    void setOptions(TPointsAs points, int maxRectangles);
    // The plan for the options shown, once it has arrived (planning() false).
    const TImportPlan &plan() const { return m_plan; }
    // The plan for the choices shown is being worked out.
    bool planning() const { return m_planning; }

signals:
    // The plan for the choices shown has arrived and is shown.
    void planShown();

private:
    void replan();
    void showPlan(const TImportPlan &plan);
    void showProgress(int percent);

    std::unique_ptr<Ui::ImportDialog> ui;
    TImportPreview *m_preview = nullptr;
    TImportPlanRunner *m_runner = nullptr;
    TGisRead m_read;
    const TMapContent &m_content;
    TMapPages m_map;
    TImportOptions m_options;
    TImportPlan m_plan;
    bool m_planning = false;
};
