#include "app/GameAssets.h"

const std::vector<std::string>& essentialGameAssets() {
    static const std::vector<std::string> names = {"Loading_Background.png", "Kidtune.mp3",
                                                   "yanhua.plist", "text.json"};
    return names;
}
