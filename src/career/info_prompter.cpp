/*
 * Keeps one instance across scene loads: awake publishes the first live one through both static
 * pointers and destroys a later copy's node before it registers.
 */
#include "career/info_prompter.h"

#include "engine/node.h"
#include "engine/world.h"

engine::Weak<Info_Prompter> Info_Prompter::_instance;
engine::Weak<Info_Prompter> Info_Prompter::myInfoPrompterInstance;

void Info_Prompter::awake() {
    if (_instance && _instance.get() != this) {
        world().destroy(&node());
        return;
    }
    _instance.reset(this);
    myInfoPrompterInstance.reset(this);
}

void Info_Prompter::start() { world().dontDestroyOnLoad(&node()); }
