#pragma once
// Everything game code needs to build and run actions.

#include "action/Animation.h"
#include "action/CompositeActions.h"
#include "action/Ease.h"
#include "action/InstantActions.h"
#include "action/IntervalActions.h"
#include "scene/Action.h"
#include "scene/ActionManager.h"
