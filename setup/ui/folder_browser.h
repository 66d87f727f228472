// Choosing a folder: the folder tree of one file system ("drive") at a time,
// the chosen folder's path above it, and the file systems to choose from.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace pelmoraw::setup {

class FolderBrowser : public QDialog {
  public:
    // Starts at the nearest existing folder of start (the home folder when
    // there is none).
    explicit FolderBrowser(const QString& start, QWidget* parent = nullptr);

    // The chosen folder, ending in "/".
    [[nodiscard]] QString SelectedFolder() const;
    void SelectFolder(const QString& folder);

    [[nodiscard]] QTreeView* Tree() const { return tree_; }
    [[nodiscard]] QComboBox* Drives() const { return drives_; }
    [[nodiscard]] QLabel* PathLabel() const { return path_; }

  private:
    void ShowDrive(int index);

    QFileSystemModel* model_;
    QLabel* path_;
    QTreeView* tree_;
    QComboBox* drives_;
    QString selected_;
};

// The nearest folder of path that exists; the home folder when none does.
[[nodiscard]] QString NearestExistingFolder(const QString& path);

}  // namespace pelmoraw::setup
