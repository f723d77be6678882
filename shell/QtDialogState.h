#pragma once

// Qt's file and colour dialogs keep their own state (the folders visited, the sidebar, the
// columns' widths, custom colours) in QSettings of the "QtProject" organisation, that is in
// ~/.config/QtProject.conf, without being asked to. The program stores nothing the user did
// not ask for: its own settings go only to files the user names. Call before the first dialog.
void discardQtDialogState();
