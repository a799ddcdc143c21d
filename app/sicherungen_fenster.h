// SPDX-License-Identifier: GPL-3.0-or-later
// BackupWindow: the chip contents kept before every Burn and Erase, listed as `zub backups` lists
// them, newest first; the chosen one opens in the editor or burns back into the chip. What those
// two do is the main window's: this window only lists and chooses.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "common/sicherung.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zub::app {

class BackupWindow : public QWidget {
 public:
  struct Actions {
    std::function<void(const Backup&)> open;
    std::function<void(const Backup&)> burn_back;
  };

  explicit BackupWindow(Actions actions, QWidget* parent = nullptr);

  // Reads the backups' directory afresh: a burn back keeps the chip's content before it, and
  // that backup is listed at once. The newest stays chosen.
  void refresh();
  // The backup of the chosen row, if one is.
  std::optional<Backup> chosen() const;

  QLabel* dir_label = nullptr;  // where the backups are, or that there are none
  QTreeWidget* backup_list = nullptr;
  QPushButton* open_button = nullptr;
  QPushButton* burn_back_button = nullptr;
  QPushButton* close_button = nullptr;

 private:
  void run(const std::function<void(const Backup&)>& action);

  Actions actions_;
  std::vector<Backup> backups_;
};

}  // namespace zub::app
