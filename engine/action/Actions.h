#pragma once
// Everything game code needs to build and run actions.

#include "action/Action.h"
#include "action/ActionManager.h"
#include "action/Animation.h"
#include "action/CompositeActions.h"
#include "action/Ease.h"
#include "action/InstantActions.h"
#include "action/IntervalActions.h"
