#pragma once
// Writing page models into a PDF file without any drawing library. Pages go
// into the file as they come (from a finished model, or from a print's page
// sink while it is still being laid out), so memory does not grow with the
// number of pages. The items a page shares with others (its underlay, such
// as the empty form) are written once and drawn on each page by reference.
// Texts are set in the standard fonts Helvetica and Courier (plain and
// bold), not embedded, in code page 1250; characters beyond it print as '?'.
//
// The file is written under a temporary name beside the target and renamed
// into place when it is complete: a run that fails or is abandoned leaves
// no file, and an existing file is replaced only by a whole one.

#include <memory>
#include <string>
#include <vector>

#include "print/page_model.h"

namespace mvz {

class PdfFile {
  public:
    // Starts the file at `path` (a file there is replaced at finish()). The
    // title goes into the document's properties.
    explicit PdfFile(std::string path, std::string title = {});
    // Without finish() the temporary file is removed.
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Appends a page. After a failure (see error()) pages are ignored.
    void add(const Page& page);
    long long pages() const { return pages_; }

    // Ends the file and puts it in place: "" on success, else why not, naming
    // the file. A file without pages is refused.
    std::string finish();

    // The first failure so far, naming the file; "" while all is well.
    const std::string& error() const { return error_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    long long pages_ = 0;
};

// Writes the pages numbered in `pages` (1-based; numbers outside the model
// are left out) to `path`: "" on success, else why not.
std::string writePdfPages(const PageModel& model, const std::vector<int>& pages,
                          const std::string& path);

// Writes every page of the model.
std::string writePdfPages(const PageModel& model, const std::string& path);

} // namespace mvz
