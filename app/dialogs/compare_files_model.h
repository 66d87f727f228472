// The compare files dialog without its window: the old and new path texts,
// the four browse actions and the swap, and the document command that runs
// it. Template 130. Paths are code page 932.
#pragma once

#include <functional>
#include <string>

#include "app/dialogs/path_chooser_model.h"
#include "platform/dialog_template.h"

namespace pelmoraw {

struct CompareOptions;
class SettingsReader;

namespace compare_files {
inline constexpr int kOldEdit = 1001;
inline constexpr int kOldBrowse = 1002;
inline constexpr int kNewEdit = 1003;
inline constexpr int kNewBrowse = 1004;
inline constexpr int kOldFolder = 1035;
inline constexpr int kNewFolder = 1036;
inline constexpr int kSwap = 1037;
}  // namespace compare_files

[[nodiscard]] const platform::DialogTemplate& CompareFilesTemplate();

class CCompareFilesModel {
  public:
    // The filter and default extension start as the built-in ones.
    CCompareFilesModel();

    // Exchanged with the edits: into them when the dialog opens, out of
    // them on OK. Nothing is validated.
    std::string m_strOldPath;
    std::string m_strNewPath;
    std::string m_strDefExt;
    std::string m_strFilter;
    // The edits' texts while the dialog is open.
    std::string OldEdit;
    std::string NewEdit;

    void ToControls();
    void FromControls();

    // The settings file is read at every press, so an edited Filter or
    // DefFilter applies at the next press.
    void OnBrowseOldFile(PathChooser& chooser, const SettingsReader& settings);
    void OnBrowseNewFile(PathChooser& chooser, const SettingsReader& settings);
    void OnBrowseOldFolder(PathChooser& chooser);
    void OnBrowseNewFolder(PathChooser& chooser);
    void OnSwap();

  private:
    void BrowseFile(std::string& edit, PathChooser& chooser, const SettingsReader& settings);
};

// The document's command: the dialog opens with the options' paths; on OK
// they take the edited texts and the document counts as modified. run shows
// the dialog and returns true for OK (after FromControls). Returns whether
// it ended with OK.
bool OnCompareFiles(CompareOptions& options, const std::function<bool(CCompareFilesModel&)>& run);

}  // namespace pelmoraw
