#pragma once
// The sample content server (being built).
namespace sample { class SampleServer; }
