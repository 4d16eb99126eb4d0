#include "minigames/MiniGameKit.h"

#include "train/Train_view.h"

namespace minigame {

void embedTrain(bw::Node* parent, Train_view*& global, int z) {
    Train_view* train = Train_view::create();
    global = train;
    train->setPosition(0, 0);
    parent->addChild(train, z);
}

}  // namespace minigame
