// A progress bar on stderr for work that takes longer than half a second, shown only when stderr
// is a terminal, and a file that moves it as it is read.
#pragma once

#include "win/File.h"

#include <chrono>
#include <memory>

namespace Host {

class CProgress {
public:
    explicit CProgress(unsigned long long total);
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    // Clears the bar it drew.
    ~CProgress();

    void Advance(unsigned long long done);

private:
    unsigned long long m_total;
    std::chrono::steady_clock::time_point m_start;
    bool m_terminal;
    bool m_drawn = false;
    int m_percent = -1;
};

// Reads through another file and tells the progress how far it got.
class CProgressFile : public Platform::CFile {
public:
    CProgressFile(std::unique_ptr<Platform::CFile> inner, CProgress* progress)
        : m_inner(std::move(inner)), m_progress(progress) {
        SetFilePath(m_inner->GetFilePath());
    }

    Platform::UINT Read(void* buffer, Platform::UINT count) override;
    void Write(const void* buffer, Platform::UINT count) override { m_inner->Write(buffer, count); }
    Platform::ULONGLONG Seek(Platform::LONGLONG offset, Platform::UINT from) override { return m_inner->Seek(offset, from); }
    Platform::ULONGLONG GetPosition() const override { return m_inner->GetPosition(); }
    Platform::ULONGLONG GetLength() const override { return m_inner->GetLength(); }
    void SetLength(Platform::ULONGLONG length) override { m_inner->SetLength(length); }
    void Flush() override { m_inner->Flush(); }
    void Close() override { m_inner->Close(); }
    void Abort() override { m_inner->Abort(); }
    bool IsOpen() const override { return m_inner->IsOpen(); }

private:
    std::unique_ptr<Platform::CFile> m_inner;
    CProgress* m_progress;
};

} // namespace Host
