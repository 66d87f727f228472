// The compare files dialog without its window: the old and new paths, the
// four browse actions and the swap, and the document command that runs it.
// Template 130. Each path is kept as the file system names it (shown in code
// page 932): an edit shows that name, and a name typed there is the file
// system's name of the text.
#pragma once

#include <functional>
#include <string>

#include "app/dialogs/path_chooser_model.h"
#include "platform/dialog_template.h"
#include "platform/file_system.h"

namespace pelmoraw {

class CPelmorawDoc;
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
    platform::FilePath m_strOldPath;
    platform::FilePath m_strNewPath;
    std::string m_strDefExt;
    std::string m_strFilter;
    // The edits' paths while the dialog is open.
    platform::FilePath OldEdit;
    platform::FilePath NewEdit;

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
    void BrowseFile(platform::FilePath& edit, PathChooser& chooser, const SettingsReader& settings);
};

// The document's command: the dialog opens with the document's paths; on OK
// they become the edited ones and the document counts as modified. run shows
// the dialog and returns true for OK (after FromControls). Returns whether
// it ended with OK.
bool OnCompareFiles(CPelmorawDoc& doc, const std::function<bool(CCompareFilesModel&)>& run);

}  // namespace pelmoraw
