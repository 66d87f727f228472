// The result view: the listing of the document as a grid of fixed cells,
// a title line with the names of the pair on screen, rows coloured by kind
// and, in changed rows, only the differing characters coloured.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "view/view_scroll.h"
#include "view/view_settings.h"

class QPainter;

namespace pelmoraw {

class CPelmorawDoc;
class ViewProfile;

class CPelmorawView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // Reads colours, wheel option and font from the profile ("View", "Font").
    // The profile must outlive the view: the destructor writes the values back.
    CPelmorawView(CPelmorawDoc& doc, ViewProfile& profile, QWidget* parent = nullptr);
    ~CPelmorawView() override;

    // After every compare run and option change that affects the listing:
    // back to the top, horizontal position kept, scroll ranges renewed.
    void OnUpdate();

    // Navigation commands; their numbers are in view/view_commands.h, their
    // keys in the shell's accelerator table.
    void OnPageDown();
    void OnPageUp();
    void OnTop();
    void OnBottom();
    void OnLineDown();
    void OnLineUp();
    void OnNextDifference();
    void OnPreviousDifference();
    void OnWheelScroll();  // toggles WheelScroll
    // Runs one of the commands above by number; false when it is not one.
    // Keys come here only as commands, through the frame's accelerators.
    bool OnCommand(int commandId);

    // The only ways the positions change (both clamp).
    void ScrollTo(int64_t row);
    void HScrollTo(int64_t column);

    // Paints the title line and the rows on screen into area (window pixels,
    // origin top left). Paint and print both come here; a print shows the
    // rows that are visible in the window, with the window's metrics.
    void OnDraw(QPainter& painter, const QRect& area, bool printing);

    // Title line text at a window point (code page 932 converted to Unicode).
    [[nodiscard]] QString HeaderText(int x, int y) const;

    [[nodiscard]] bool WheelScroll() const { return settings_.WheelScroll; }
    void SetWheelScroll(bool on) { settings_.WheelScroll = on; }

    [[nodiscard]] const ViewColors& Colors() const { return settings_.Colors; }
    void SetColors(const ViewColors& colors);  // repaints
    [[nodiscard]] const ViewFontSpec& FontSpec() const { return settings_.Font; }
    // Takes a new font description, measures it and repaints; the lines per
    // page follow the new line height at once.
    void SetFontSpec(const ViewFontSpec& spec);
    // The font really used for drawing (the stored face or its substitute).
    [[nodiscard]] const QFont& ListFont() const { return listFont_; }
    // A font description as the stored font spec would have it.
    [[nodiscard]] static QFont MakeFont(const ViewFontSpec& spec);

    [[nodiscard]] int CharWidth() const { return charWidth_; }
    [[nodiscard]] int RowHeight() const { return rowHeight_; }
    [[nodiscard]] int64_t TopRow() const { return scroll_.TopRow; }
    [[nodiscard]] int PageRows() const { return scroll_.PageRows; }
    [[nodiscard]] int HScrollPos() const { return scroll_.HScrollPos; }
    [[nodiscard]] int SplitColumn() const;

    // Writes the colours, wheel option and font now (also done on destruction).
    void WriteProfile();

  signals:
    // Dropped file names (local paths, in drop order) and dropped plain text.
    void dropReceived(QStringList urlsAsLocalPaths, QString plainText);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Passes every key on: keys arrive as commands through OnCommand.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void MeasureFont();
    [[nodiscard]] std::string HeaderBytes(int x, int y) const;
    void UpdateScrollBars();
    void SyncVerticalBar();
    int64_t RowCount() const;

    CPelmorawDoc& doc_;
    ViewProfile& profile_;
    ViewSettings settings_;
    ScrollState scroll_;
    QFont listFont_;
    QRawFont rawFont_;  // the face of listFont_, for placing glyphs cell by cell
    int charWidth_ = 0;
    int rowHeight_ = 0;
    bool syncingBars_ = false;
};

}  // namespace pelmoraw
