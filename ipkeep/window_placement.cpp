// Where the updater's window opens.
#include "ipkeep/window_placement.h"

#include <algorithm>

WindowOrigin UpdaterWindowOrigin(int screen_width, int screen_height) {
    // A screen smaller than the centring size would push the title bar off the top or left
    // edge, out of the user's reach: the corner then stays on the screen.
    return {std::max(0, (screen_width - kCentringWidth) / 2),
            std::max(0, (screen_height - kCentringHeight) / 2)};
}
