// The look the setup program's windows share: the platform's dialog font and
// dialog units, centring on the screen, the window icon, and texts.
#pragma once

#include <QFont>
#include <QIcon>
#include <QSize>
#include <QString>
#include <string>

class QWidget;

namespace pelmoraw::setup {

// "ＭＳ Ｐゴシック" 9 points, or its substitute where it is missing.
[[nodiscard]] QFont DialogFont();
// Pixels for a size in dialog units of the dialog font.
[[nodiscard]] QSize DialogUnits(int width, int height);
void CenterOnScreen(QWidget* window);
[[nodiscard]] QIcon SetupIcon();

[[nodiscard]] inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
[[nodiscard]] inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Prepares a top-level window of the program: font, icon.
void ApplyDialogLook(QWidget* window);

}  // namespace pelmoraw::setup
