#pragma once
// The game the shell builds on the shared context: sets Main::shell, the steps
// of the start-up, the launch and the exit that make or reach the toast, the SDK
// bridge, the pages, the popups, the currency bar and the board.
void setGameShell();
