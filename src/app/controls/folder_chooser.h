// A dialog that asks for one existing folder.
#pragma once

#include <QString>

class QWidget;

namespace quillon {

// The prompt is the dialog's title; the initial folder is selected when the dialog opens.
class FolderChooser {
  public:
    FolderChooser(QWidget* owner, QString prompt) : m_owner(owner), m_prompt(std::move(prompt)) {}

    void setInitialFolder(const QString& folder) { m_initialFolder = folder; }
    // True when a folder was chosen; folder() then names it.
    bool run();
    const QString& folder() const { return m_folder; }

  private:
    QWidget* m_owner;
    QString m_prompt;
    QString m_initialFolder;
    QString m_folder;
};

} // namespace quillon
