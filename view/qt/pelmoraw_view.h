// The result view: the listing of the document as a grid of fixed cells,
// a title line with the names of the pair on screen, rows coloured by kind
// and, in changed rows, only the differing characters coloured; a selection
// of whole rows shown as an inverted band and copied to the clipboard.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArrayList>
#include <QFont>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "view/view_scroll.h"
#include "view/view_selection.h"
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

    // Runs one of the view's commands (view/view_commands.h) by number;
    // false when it is not one. Keys come here only as commands, through the
    // frame's accelerators.
    bool OnCommand(int commandId);

    // Navigation.
    void OnPageDown();
    void OnPageUp();
    void OnTop();
    void OnBottom();
    void OnLineDown();
    void OnLineUp();
    void OnNextDifference();
    void OnPreviousDifference();
    void OnWheelScroll();  // toggles WheelScroll
    // Selection and copy.
    void OnSelectUp();    // Left: one row above the anchor
    void OnSelectDown();  // Right: one row below the anchor
    void OnExtendUp();
    void OnExtendDown();
    void OnExtendLeft();
    void OnExtendRight();
    void OnExtendTop();
    void OnExtendBottom();
    void CopySelection();
    // File list and double-click.
    void ShowFileList();
    void OpenFromPoint(QPoint point);
    // Colours and font, each through its dialog.
    void OnFont();
    void OnTextColor();
    void OnBackColor();
    void OnFileNameColor();
    void OnAddColor();
    void OnChangeColor();
    void OnDeleteColor();

    // The only ways the positions change (both clamp).
    void ScrollTo(int64_t row);
    void HScrollTo(int64_t column);

    // The selection arithmetic on this view's rows and window.
    bool MoveSelection(SelectOp op, int64_t row = 0);
    [[nodiscard]] int64_t RowToLine(int64_t row) const;
    [[nodiscard]] std::pair<int64_t, int64_t> SelectedRange() const;
    [[nodiscard]] const SelectionState& Selection() const { return sel_; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }
    [[nodiscard]] int DragTimer() const { return dragTimer_; }
    // Flag 1: the band now on screen goes; flag 2: the current band shows.
    void RedrawSelection(int flags);
    // Inside a paint, after everything else: flag 2 inverts the current band.
    void DrawSelection(QPainter& painter, int flags);
    // The window pixels of a band (bounds included); empty for none.
    [[nodiscard]] QRect BandPixels(const CellRect& band) const;

    // Paints the title line, the rows on screen and the selection band into
    // area (window pixels, origin top left). Paint and print both come here;
    // a print shows the rows that are visible in the window, with the
    // window's metrics.
    void OnDraw(QPainter& painter, const QRect& area);

    // Title line text at a window point (code page 932 converted to Unicode).
    [[nodiscard]] QString HeaderText(int x, int y) const;

    [[nodiscard]] bool WheelScroll() const { return settings_.WheelScroll; }
    void SetWheelScroll(bool on) { settings_.WheelScroll = on; }

    [[nodiscard]] const ViewColors& Colors() const { return settings_.Colors; }
    void SetColors(const ViewColors& colors);  // repaints
    [[nodiscard]] const ViewFont& Font() const { return settings_.Font; }
    // Takes a new font description, measures it and repaints; the lines per
    // page follow the new line height at once.
    void SetFont(const ViewFont& font);
    // The font really used for drawing (the stored face or its substitute).
    [[nodiscard]] const QFont& ListFont() const { return listFont_; }
    // A font description as the stored description would have it.
    [[nodiscard]] static QFont MakeFont(const ViewFont& stored);

    [[nodiscard]] int CharWidth() const { return charWidth_; }
    [[nodiscard]] int RowHeight() const { return rowHeight_; }
    [[nodiscard]] int64_t TopRow() const { return scroll_.TopRow; }
    [[nodiscard]] int PageRows() const { return scroll_.PageRows; }
    [[nodiscard]] int HScrollPos() const { return scroll_.HScrollPos; }
    [[nodiscard]] int SplitColumn() const;

    // Writes the colours, wheel option and font now (also done on destruction).
    void WriteProfile();

    // What the view asks of the shell and the platform; the defaults use
    // the platform's dialogs. Colours are 0x00BBGGRR; nullopt: cancelled.
    std::function<std::optional<uint32_t>(uint32_t current)> ChooseColor;
    // nullopt: cancelled; a dialog that cannot run reports its error code.
    std::function<std::optional<ViewFont>(const ViewFont& current, int& errorCode)> ChooseFont;
    // Opens a file, folder or address with the desktop's default action.
    std::function<void(const QString& pathOrAddress)> ShellOpen;
    std::function<void(const QString& text)> ShowMessage;

  signals:
    // Dropped file names (local paths as the file system names them, in drop
    // order) and dropped plain text.
    void dropReceived(QByteArrayList nativeLocalPaths, QString plainText);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Passes every key on: keys arrive as commands through OnCommand.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void MeasureFont();
    [[nodiscard]] std::string HeaderBytes(int x, int y) const;
    void UpdateScrollBars();
    void SyncVerticalBar();
    [[nodiscard]] int64_t RowCount() const;
    [[nodiscard]] SelectionFrame Frame() const;
    [[nodiscard]] QPoint CellAt(QPoint point) const;
    void DragTo(QPoint point);
    // Moves an end of the selection by op; where the band then touches the
    // window's edge the window follows one row (down when follow is +1, up
    // when -1). Redraws the band.
    void StepSelection(SelectOp op, int follow);
    void ChooseColorOf(uint32_t ViewColors::*member);
    void InvertBand(QPainter& painter, const QRect& band) const;

    CPelmorawDoc& doc_;
    ViewProfile& profile_;
    ViewSettings settings_;
    ScrollState scroll_;
    SelectionState sel_;
    QRect drawnBand_;  // the band on screen since the last paint; empty for none
    QPoint lastCell_;
    bool dragging_ = false;
    int dragTimer_ = 0;
    QFont listFont_;
    QRawFont rawFont_;  // the face of listFont_, for placing glyphs cell by cell
    int charWidth_ = 0;
    int rowHeight_ = 0;
    bool syncingBars_ = false;
};

}  // namespace pelmoraw
