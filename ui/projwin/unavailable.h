// Project-window commands whose operation is not part of this build of the
// program. Each one tells the user so (a warning with the message box) and
// gives 0, so the command ends as if the operation had failed.
#pragma once

namespace sl::ui::proj {

int NewProjectUnavailable();
int ImportDirectoryUnavailable();
int ImportWebSiteUnavailable();
int ExportDirectoryUnavailable();
int ExportListingUnavailable();
int PrintListingUnavailable();
int NewTargetUnavailable();
int AddFolderUnavailable();
int AddDocumentsUnavailable();
int AddFilesUnavailable();
int PropertiesUnavailable();
int ThumbnailUpdateUnavailable();
int RefreshUnavailable();
int UploadUnavailable();
int PublishUnavailable();
int PreviewUnavailable();
int DependencyRecordUnavailable();
int StatisticsUnavailable();
int CheckUnavailable();
int CleanUnavailable();
int SitePagesUnavailable();
int PreferencesUnavailable();
int ProjectPreferencesUnavailable();
int SampleProjectUnavailable();
// The change check runs on every activation of the window, so it says
// nothing when it cannot run (a detail line in the log only).
int ChangeCheckUnavailable();

}  // namespace sl::ui::proj
