// The face of the editor's plain texts: labels, selectors and their pop-up menus, text fields and the
// settings page's buttons. The toolkit's own default is the system's sans-serif; these texts use the
// shipped humanist sans of the captions instead, at the toolkit's default size.
#pragma once

#include "vstgui/lib/cfont.h"

// Created once per process, shared by every editor.
VSTGUI::CFontDesc* textFont();
