// SPDX-License-Identifier: GPL-3.0-or-later
// The page Instruction_Set shows: how the program is used today, in the program's language (each
// paragraph a text of the catalogue). Its lists come from the tables the rest of the program
// works with (the notations and formats of source/, the chip types, the drivers' --port lines,
// the toolbar's shortcuts), so the page names what the program does, not what it once did.
#pragma once

#include <QString>

namespace zub::app {

// The whole page as HTML. picture_path: the circuit picture Insructions.gif, shown in the
// section on the parallel port; empty when it could not be loaded, and the page says so there.
QString help_page_html(const QString& picture_path);

// The address an <img> of the page uses for the picture at path.
QString picture_url(const QString& path);

}  // namespace zub::app
