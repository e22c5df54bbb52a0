/*
 * Switches the debug log off when the component starts.
 */
#include "adverts/adempty.h"

#include "engine/log.h"

void adempty::start() { engine::log::setEnabled(false); }
