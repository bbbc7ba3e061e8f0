#pragma once
#include <QIcon>

// The small pictures of the Help menu's items, drawn by the program when the menu first
// shows them.
enum class HelpPicture { Contents, About, Optimization, Statistics, History, VCache, Copyright, CommandLine };

QIcon HelpMenuPicture(HelpPicture picture);
