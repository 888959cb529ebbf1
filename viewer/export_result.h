#pragma once

enum class ExportResult { Written, Cancelled, Failed, WouldOverwriteSource };
