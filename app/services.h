#pragma once

// The shared procedures every window calls: the help file and the menu bar's right-hand split.
#include "kit/menu_bar.h"
#include "platform/help.h"
