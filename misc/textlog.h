// IZetTextLog: where code shared by several deliverables writes its
// developer messages. Each deliverable hands in its own log (the graphics
// library its engine text log, the unit library its own), so the shared code
// never reaches for one deliverable's process-wide log.
//
// Ownership: the deliverable owns the log and keeps it alive for as long as
// the code it was handed to; that code keeps a plain pointer.
#pragma once

class IZetTextLog
{
public:
    virtual ~IZetTextLog() = default;

    // Appends text as it stands: no formatting, no line end added.
    virtual void WriteText(const wchar_t* text) = 0;
};
