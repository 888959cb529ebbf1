#pragma once

#include "framework/resource_module.h"

// Everything the reader carries as resources: its two dialog templates, its
// string table and its icon.
const ResourceModule& ReaderResources();
