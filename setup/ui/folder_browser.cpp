/*
 * Lets the user pick a folder from a tree rooted at one mounted volume, with a combo box to change
 * the volume. The constructor builds the widgets, connects the signals and then goes to the
 * nearest existing folder of the starting path. Moves in the tree, picks in the combo box and
 * SelectFolder all update the same pair, the stored path and the label that shows it.
 */
#include "setup/ui/folder_browser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "setup/setup_texts.h"
#include "setup/ui/dialog_look.h"

namespace pelmoraw::setup {

QString NearestExistingFolder(const QString& path) {
    // Climbs one parent at a time: with only /opt present, /opt/new/app is tried, then /opt/new,
    // then /opt is returned. An empty or relative path does not enter the loop and gives the home
    // folder.
    QString probe = QDir::cleanPath(path);
    while (!probe.isEmpty() && probe.startsWith('/')) {
        if (QFileInfo(probe).isDir()) return probe;
        const QString parent = QFileInfo(probe).path();
        if (parent == probe) break;
        probe = parent;
    }
    return QDir::homePath();
}

FolderBrowser::FolderBrowser(const QString& start, QWidget* parent) : QDialog(parent) {
    ApplyDialogLook(this);
    setWindowTitle(Text(texts::kBrowseCaption));
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));

    auto* folderLabel = new QLabel(Text(texts::kBrowseFolders), this);
    path_ = new QLabel(this);
    path_->setTextFormat(Qt::PlainText);
    path_->setWordWrap(true);
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->header()->hide();
    folderLabel->setBuddy(tree_);
    auto* driveLabel = new QLabel(Text(texts::kBrowseDrives), this);
    drives_ = new QComboBox(this);
    driveLabel->setBuddy(drives_);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) drives_->addItem(volume.rootPath());
    }
    // The root can be chosen even if the volume list left it out.
    if (drives_->findText(QStringLiteral("/")) < 0) drives_->insertItem(0, QStringLiteral("/"));

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(Text(texts::kBrowseOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(Text(texts::kBrowseCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(folderLabel, 0, 0);
    layout->addWidget(path_, 1, 0);
    layout->addWidget(tree_, 2, 0);
    layout->addWidget(driveLabel, 3, 0);
    layout->addWidget(drives_, 4, 0);
    layout->addWidget(buttons, 0, 1, 5, 1, Qt::AlignTop);
    tree_->setMinimumSize(DialogUnits(120, 90));

    // The selection model belongs to the model set above, so this connection must come after
    // setModel.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) {
                    selected_ = model_->filePath(index);
                    path_->setText(selected_);
                }
            });
    connect(drives_, &QComboBox::activated, this, &FolderBrowser::ShowDrive);

    SelectFolder(NearestExistingFolder(start));
    CenterOnScreen(this);
}

void FolderBrowser::SelectFolder(const QString& folder) {
    const QString root = QStorageInfo(folder).rootPath();
    const int drive = drives_->findText(root);
    // Setting the index from code does not emit activated, so ShowDrive does not run and replace
    // the folder with the volume's root.
    if (drive >= 0) drives_->setCurrentIndex(drive);
    tree_->setRootIndex(model_->index(drive >= 0 ? root : QStringLiteral("/")));
    const QModelIndex index = model_->index(folder);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    selected_ = folder;
    path_->setText(folder);
}

void FolderBrowser::ShowDrive(int index) {
    const QString root = drives_->itemText(index);
    tree_->setRootIndex(model_->index(root));
    tree_->setCurrentIndex(model_->index(root));
    // Set directly as well, since currentChanged is not emitted when the root already was the
    // current item.
    selected_ = root;
    path_->setText(root);
}

QString FolderBrowser::SelectedFolder() const {
    // The root already ends in a slash and is returned as it is; /home becomes /home/.
    return selected_.endsWith('/') ? selected_ : selected_ + '/';
}

}  // namespace pelmoraw::setup
