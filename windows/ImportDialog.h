#pragma once

#include "map/GisImport.h"
#include "map/ImportPlan.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ImportDialog;
}
class TImportPreview;

// The preview of an import: what goes to the map and what is left out with
// the reason, drawn over the objects of the file; the choice of points as
// marks or circles and of N, the rectangles per polygon; the words each page
// has left and the shares of the polygons' covers. "Accept" takes the plan,
// "Cancel" nothing; the map is not touched here.
class TImportDialog : public QDialog
{
    Q_OBJECT

public:
    TImportDialog(const QString &fileName, const TGisRead &read, const TMapContent &content, const TMapPages &map,
                  double markRadiusNm, QWidget *parent = nullptr);
    ~TImportDialog() override;

    TImportOptions options() const { return m_options; }
    void setOptions(TPointsAs points, int maxRectangles);
    // The plan for the options shown.
    const TImportPlan &plan() const { return m_plan; }

private:
    void replan();

    std::unique_ptr<Ui::ImportDialog> ui;
    TImportPreview *m_preview = nullptr;
    TGisRead m_read;
    const TMapContent &m_content;
    TMapPages m_map;
    TImportOptions m_options;
    TImportPlan m_plan;
};
