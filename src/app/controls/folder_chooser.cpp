/*
 * Runs a modal open dialog limited to directories and stores the first chosen path for folder().
 */
#include "app/controls/folder_chooser.h"

#include <QFileDialog>

namespace quillon {

bool FolderChooser::run() {
    QFileDialog dialog(m_owner, m_prompt, m_initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!m_initialFolder.isEmpty())
        dialog.selectFile(m_initialFolder);
    // On cancel or an empty selection, folder() keeps its earlier value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_folder = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace quillon
