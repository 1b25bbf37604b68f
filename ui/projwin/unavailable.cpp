#include "ui/projwin/unavailable.h"

#include "app/clog.h"

namespace sl::ui::proj {
namespace {

int unavailable(const char* what) {
    Log().Report(18, "%s is not available in this build of %s.", what, kProductName);
    return 0;
}

}  // namespace

int NewProjectUnavailable() { return unavailable("Creating a new project"); }
int ImportDirectoryUnavailable() { return unavailable("Importing a directory as a new project"); }
int ImportWebSiteUnavailable() { return unavailable("Importing a web site as a new project"); }
int ExportDirectoryUnavailable() { return unavailable("Exporting the project to a directory"); }
int ExportListingUnavailable() { return unavailable("Exporting the project's file names to a listing file"); }
int PrintListingUnavailable() { return unavailable("Printing the project listing"); }
int NewTargetUnavailable() { return unavailable("Adding a publication target"); }
int AddFolderUnavailable() { return unavailable("Adding a folder"); }
int AddDocumentsUnavailable() { return unavailable("Adding HTML documents"); }
int AddFilesUnavailable() { return unavailable("Adding files to a folder"); }
int PropertiesUnavailable() { return unavailable("The properties dialog"); }
int ThumbnailUpdateUnavailable() { return unavailable("Updating all thumbnails"); }
int RefreshUnavailable() { return unavailable("Refreshing the project"); }
int UploadUnavailable() { return unavailable("Uploading to the server"); }
int PublishUnavailable() { return unavailable("Publishing to the publication directory"); }
int PreviewUnavailable() { return unavailable("Previewing the web site"); }
int DependencyRecordUnavailable() { return unavailable("Changing the upload record"); }
int StatisticsUnavailable() { return unavailable("The project statistics"); }
int CheckUnavailable() { return unavailable("Checking the project for errors"); }
int CleanUnavailable() { return unavailable("Cleaning the project directory"); }
int SitePagesUnavailable() { return unavailable("Creating site pages"); }
int PreferencesUnavailable() { return unavailable("The preferences dialog"); }
int ProjectPreferencesUnavailable() { return unavailable("The project preferences dialog"); }
int SampleProjectUnavailable() { return unavailable("Loading the sample project"); }

int ChangeCheckUnavailable() {
    Log().Report(8, "%s", "Change check: not available in this build");
    return 0;
}

}  // namespace sl::ui::proj
