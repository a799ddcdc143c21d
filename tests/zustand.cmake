# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CTest before it runs a test: every test that burns keeps its backups in the build tree,
# never in the user's ~/.local/state. Tests that look at backups set their own directory.
set(ENV{XDG_STATE_HOME} "${CMAKE_CURRENT_LIST_DIR}/../Testing/zustand")
# The program's own texts, whatever the language of the machine running the tests; the tests of
# the English texts choose it themselves.
set(ENV{LC_ALL} "C.UTF-8")
set(ENV{LANGUAGE} "")
