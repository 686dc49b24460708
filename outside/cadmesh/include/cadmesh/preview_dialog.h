// The drawing file dialog with a preview pane: a non-native file dialog whose
// pane shows the chosen drawing read and fitted, or the message of a file
// that cannot be read (cadmesh_preview).
#pragma once

#include <QFileDialog>
#include <QImage>
#include <QString>

#include "cadmesh/cadmesh.h"

class QLabel;

class CPreviewFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // open: an open dialog; filter in the form "A|*.a|B|*.b||".
    CPreviewFileDialog(CPreviewACAD* preview, bool open, const QString& defaultSuffix, const QString& fileName,
                       const QString& filter, QWidget* parent = nullptr);
    // Shows the preview of a file (the pane's picture or message).
    void ShowPreview(const QString& path);
    QLabel* PreviewPane() const { return m_pane; }
    const QString& PreviewMessage() const { return m_message; }

private:
    CPreviewACAD* m_preview;
    QLabel* m_pane = nullptr;
    QString m_message;
};

// The drawing drawn fitted into an image of the size (white ground, the
// drawing's line colour; visible layers only).
QImage RenderDrawingPreview(const CAutoCadData& drawing, QSize size);
