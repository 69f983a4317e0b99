#pragma once

// What the page's tests read of the running game, through functions the page calls by name
// (Module._melodybloom_shows, _melodybloom_progress, _melodybloom_nextTile,
// _melodybloom_result_button, _melodybloom_home, _melodybloom_shows_message). Strings they
// return are the page's to free with Module._free.

class MessageBoard;

// The board whose messages melodybloom_shows_message reads; null until the host is made.
void setPageMessageBoard(const MessageBoard* board);

extern "C" {
int melodybloom_shows(const char* name);
char* melodybloom_progress();
char* melodybloom_nextTile();
char* melodybloom_result_button(const char* name);
char* melodybloom_home();
int melodybloom_shows_message(const char* text);
}
