/*
 * Gives out the reader's icon as data for its resources.
 */
#pragma once

#include "framework/resource_module.h"

IconResource MainIcon();
