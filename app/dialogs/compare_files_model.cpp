/*
 * Lays out the compare files dialog and carries two paths through it in two stages. OnCompareFiles
 * copies the document's named paths into m_strOldPath and m_strNewPath, and ToControls copies
 * those into OldEdit and NewEdit. Browsing and swapping change the edit pair alone, so a cancelled
 * dialog never reaches the document. FromControls brings the edit pair back on OK, and the result
 * then goes to the document's setters.
 */
#include "app/dialogs/compare_files_model.h"

#include <optional>
#include <span>
#include <utility>

#include "engine/compare_request.h"
#include "engine/document.h"
#include "settings/settings_reader.h"

namespace pelmoraw {

namespace {

using platform::ControlKind;
using namespace compare_files;

constexpr platform::ControlTemplate kControls[] = {
    {platform::kNoId, ControlKind::Label, "古いﾌｧｲﾙ(&O)：", 7, 10, 43, 8},
    {kOldEdit, ControlKind::Edit, nullptr, 63, 7, 162, 14},
    {kOldBrowse, ControlKind::Button, "参照(&R)...", 231, 7, 31, 14},
    {kOldFolder, ControlKind::Button, "ﾃﾞｨﾚｸﾄﾘ参照(&D)...", 269, 7, 54, 14},
    {platform::kNoId, ControlKind::Label, "新しいﾌｧｲﾙ(&N)：", 7, 25, 48, 8},
    {kNewEdit, ControlKind::Edit, nullptr, 63, 22, 162, 14},
    {kNewBrowse, ControlKind::Button, "参照(&E)...", 231, 22, 31, 14},
    {kNewFolder, ControlKind::Button, "ﾃﾞｨﾚｸﾄﾘ参照(&I)...", 269, 22, 54, 14},
    {kSwap, ControlKind::Button, "入れ替え(&E)", 269, 37, 54, 14},
    {platform::kNoId, ControlKind::Label, "ﾃﾞｨﾚｸﾄﾘを指定する場合は、ﾊﾟｽ名を入力", 64, 41, 199, 12},
    {platform::kIdOk, ControlKind::DefaultButton, "OK", 105, 56, 50, 14},
    {platform::kIdCancel, ControlKind::Button, "ｷｬﾝｾﾙ", 193, 56, 50, 14},
};

constexpr platform::DialogTemplate kTemplate{
    130, "比較ﾌｧｲﾙ", platform::kDialogFontFace, platform::kDialogFontPoints, 330, 77, kControls};

}  // namespace

const platform::DialogTemplate& CompareFilesTemplate() { return kTemplate; }

CCompareFilesModel::CCompareFilesModel()
    : m_strDefExt(DefaultFileExtension()), m_strFilter(DefaultFileFilter()) {}

void CCompareFilesModel::ToControls() {
    OldEdit = m_strOldPath;
    NewEdit = m_strNewPath;
}

void CCompareFilesModel::FromControls() {
    m_strOldPath = OldEdit;
    m_strNewPath = NewEdit;
}

void CCompareFilesModel::BrowseFile(platform::FilePath& edit, PathChooser& chooser,
                                    const SettingsReader& settings) {
    // Filter and extension are refreshed before the request below copies them, so the chooser
    // opens with the values just read.
    settings.ReadFileFilters(m_strFilter, m_strDefExt);
    std::optional<platform::FilePath> chosen =
        chooser.OpenFile(FileRequest{edit, m_strDefExt, m_strFilter});
    // An empty result keeps the path already in the edit.
    if (chosen) edit = std::move(*chosen);
}

void CCompareFilesModel::OnBrowseOldFile(PathChooser& chooser, const SettingsReader& settings) {
    BrowseFile(OldEdit, chooser, settings);
}

void CCompareFilesModel::OnBrowseNewFile(PathChooser& chooser, const SettingsReader& settings) {
    BrowseFile(NewEdit, chooser, settings);
}

void CCompareFilesModel::OnBrowseOldFolder(PathChooser& chooser) {
    if (std::optional<platform::FilePath> folder = chooser.ChooseFolder())
        OldEdit = std::move(*folder);
}

void CCompareFilesModel::OnBrowseNewFolder(PathChooser& chooser) {
    if (std::optional<platform::FilePath> folder = chooser.ChooseFolder())
        NewEdit = std::move(*folder);
}

// Exchanges what is in the edits now, typed or browsed, so pressing twice restores both.
void CCompareFilesModel::OnSwap() { std::swap(OldEdit, NewEdit); }

bool OnCompareFiles(CPelmorawDoc& doc, const std::function<bool(CCompareFilesModel&)>& run) {
    CCompareFilesModel model;
    const CompareRequest request = doc.Request();
    model.m_strOldPath = request.Named.Old;
    model.m_strNewPath = request.Named.New;
    // Without this copy the edits would start empty, and FromControls would then blank both stored
    // paths.
    model.ToControls();
    if (!run(model)) return false;
    // Reached only on OK. The paths are moved out because the model ends with this call.
    doc.SetOldOperand(std::move(model.m_strOldPath));
    doc.SetNewOperand(std::move(model.m_strNewPath));
    return true;
}

}  // namespace pelmoraw
