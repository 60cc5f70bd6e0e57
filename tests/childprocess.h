#pragma once

#include "support/childprocess.h"
