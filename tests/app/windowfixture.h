#pragma once

#include "support/window.h"
