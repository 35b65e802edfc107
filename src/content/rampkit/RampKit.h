#pragma once
// Every ramp-kit piece generator in one include.
#include "content/rampkit/Blocks.h"
#include "content/rampkit/CornerQuarterPipe.h"
#include "content/rampkit/LooseObjects.h"
#include "content/rampkit/PieceGeometry.h"
#include "content/rampkit/Rails.h"
#include "content/rampkit/Terrain.h"
#include "content/rampkit/Transitions.h"
