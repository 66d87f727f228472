// The listing's font dialog: a face among the fixed-pitch faces of the
// listing's character set and a size from 1 to 17 points; the style is
// shown but cannot be changed.
#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/qt/dialog_builder.h"
#include "view/view_settings.h"

class QLabel;

namespace pelmoraw {

class CCustomFontDialog : public QDialog {
    Q_OBJECT
  public:
    // dpi converts between the stored height and points.
    CCustomFontDialog(const ViewFont& initial, const QString& shownFace, int dpi,
                      QWidget* parent = nullptr);

    // Installed faces whose half-width characters take one cell and whose
    // full-width characters exactly two, that cover Japanese and are not set
    // vertically. Sorted as the font database lists them.
    [[nodiscard]] static QStringList ListingFaces();

    // The chosen description (valid after the dialog was accepted).
    [[nodiscard]] const ViewFont& Result() const { return result_; }
    [[nodiscard]] const platform::BuiltDialog& Controls() const { return built_; }

    void accept() override;

  private:
    void UpdateSample();

    platform::BuiltDialog built_;
    QStringList faces_;
    ViewFont result_;
    int dpi_;
};

}  // namespace pelmoraw
