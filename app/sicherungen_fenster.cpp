// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sicherungen_fenster.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "app/masse.h"
#include "app/steuerelemente.h"
#include "app/texte.h"
#include "common/meldungen.h"
#include "operations/burn_plan.h"

namespace zub::app {

BackupWindow::BackupWindow(Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      actions_(std::move(actions)) {
  setObjectName(QStringLiteral("BackupWindow"));
  // Closing deletes the window, so an action that runs the event loop can delete it from under
  // run(); run() checks for that with a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(text::kSicherungenTitel));
  setFont(Fensterschrift());
  // The width and height go through px() from app/masse.h, the same conversion Rechteck::set_width
  // uses for its layout units.
  resize(px(8400), px(3600));

  dir_label = new QLabel(this);
  dir_label->setObjectName(QStringLiteral("dir_label"));
  dir_label->setTextFormat(Qt::PlainText);
  dir_label->setWordWrap(true);
  // The path may be wanted elsewhere, to burn a backup from the command line.
  dir_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

  backup_list = new QTreeWidget(this);
  backup_list->setObjectName(QStringLiteral("backup_list"));
  backup_list->setRootIsDecorated(false);
  backup_list->setUniformRowHeights(true);
  backup_list->setSelectionMode(QAbstractItemView::SingleSelection);
  backup_list->setHeaderLabels({qs(text::kSpalteZeit), qs(text::kSpalteTyp),
                                qs(text::kSpalteGroesse), qs(text::kSpalteCrc),
                                qs(text::kSpalteBrenner)});
  // A checksum or a size reads best with all its digits in one column.
  backup_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  backup_list->header()->setStretchLastSection(true);

  open_button = new QPushButton(qs(text::kSicherungOeffnen), this);
  open_button->setObjectName(QStringLiteral("open_button"));
  open_button->setToolTip(qs(text::kTipSicherungOeffnen));
  burn_back_button = new QPushButton(qs(text::kZurueckbrennen), this);
  burn_back_button->setObjectName(QStringLiteral("burn_back_button"));
  burn_back_button->setToolTip(qs(text::kTipZurueckbrennen));
  close_button = new QPushButton(qs(text::kSchliessen), this);
  close_button->setObjectName(QStringLiteral("close_button"));

  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(open_button);
  knoepfe->addWidget(burn_back_button);
  knoepfe->addStretch(1);
  knoepfe->addWidget(close_button);
  auto* spalte = new QVBoxLayout(this);
  spalte->addWidget(dir_label);
  spalte->addWidget(backup_list, 1);
  spalte->addLayout(knoepfe);

  connect(open_button, &QPushButton::clicked, this, [this] { run(actions_.open); });
  connect(burn_back_button, &QPushButton::clicked, this, [this] { run(actions_.burn_back); });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  // A double click opens, as a file in a file dialog does; burning back needs its button.
  connect(backup_list, &QTreeWidget::itemDoubleClicked, this, [this] { run(actions_.open); });
  // The buttons follow the selection: with no row selected, neither Open nor Burn back can be
  // pressed.
  connect(backup_list, &QTreeWidget::itemSelectionChanged, this, [this] {
    const bool gewaehlt = chosen().has_value();
    open_button->setEnabled(gewaehlt);
    burn_back_button->setEnabled(gewaehlt);
  });

  // Filling the list here also sets the buttons' first state, so an empty backups directory opens
  // with both buttons greyed.
  refresh();
  zentrieren(this);
}

// The list is cleared and rebuilt from list_backups() each time, so backups_ and the rows always
// match index for index.
void BackupWindow::refresh() {
  backups_ = list_backups();
  const QString dir = QString::fromStdString(backups_dir().string());
  dir_label->setText(backups_.empty() ? qs(meldung::kKeineSicherungen) + dir
                                      : qs(meldung::kSicherungsverzeichnis) + dir);
  backup_list->clear();
  for (std::size_t i = 0; i < backups_.size(); ++i) {
    const BackupRow r = backup_row(backups_[i]);
    auto* zeile = new QTreeWidgetItem(backup_list);
    for (const auto& [spalte, wert] :
         {std::pair{0, &r.zeit}, {1, &r.ic_typ}, {2, &r.groesse}, {3, &r.crc}, {4, &r.port}})
      zeile->setText(spalte, QString::fromStdString(*wert));
    zeile->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The row keeps its index into backups_. chosen() reads it back, so the tree's column sorting
    // or text never decides which backup is meant.
    zeile->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    // The whole path, for the user who wants the file itself.
    zeile->setToolTip(0, QString::fromStdString(backups_[i].datei.string()));
  }
  // The first row, in the order list_backups() gives, becomes current. With single selection that
  // also selects it, and the buttons are enabled below.
  if (backup_list->topLevelItemCount() > 0)
    backup_list->setCurrentItem(backup_list->topLevelItem(0));
  const bool gewaehlt = chosen().has_value();
  open_button->setEnabled(gewaehlt);
  burn_back_button->setEnabled(gewaehlt);
}

std::optional<Backup> BackupWindow::chosen() const {
  const QList<QTreeWidgetItem*> gewaehlt = backup_list->selectedItems();
  if (gewaehlt.isEmpty()) return std::nullopt;
  const auto i = gewaehlt.front()->data(0, Qt::UserRole).toULongLong();
  // An index that no longer fits backups_ counts as no choice, rather than reading past the
  // vector.
  if (i >= backups_.size()) return std::nullopt;
  return backups_[i];
}

// Nothing happens without a chosen row or with an action left empty in Actions. b is a copy
// returned by chosen(), so the action's argument stays valid while it runs.
void BackupWindow::run(const std::function<void(const Backup&)>& action) {
  const std::optional<Backup> b = chosen();
  if (!b || !action) return;
  // The action runs the main window's event loop while it works; this window may be closed
  // meanwhile.
  QPointer<BackupWindow> selbst(this);
  action(*b);
  // The refresh after the action lists the backup a burn back keeps of the chip's earlier content.
  // It is skipped when the window was closed and deleted meanwhile.
  if (selbst) refresh();
}

}  // namespace zub::app
