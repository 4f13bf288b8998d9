#pragma once

// Every action of the engine, for code that builds timed behaviour.
#include "action/Action.h"
#include "action/Animate.h"
#include "action/ColorActions.h"
#include "action/DelayTime.h"
#include "action/Easing.h"
#include "action/FrameAnimation.h"
#include "action/InstantActions.h"
#include "action/MoveActions.h"
#include "action/Repeat.h"
#include "action/RotateActions.h"
#include "action/ScaleActions.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
