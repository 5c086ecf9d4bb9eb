<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Setting for Zindar</source>
        <translation>Setting for Zindar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Dict Manage</source>
        <translation>Dict Manage</translation>
    </message>
    <message>
        <source>Manage all of the dicts</source>
        <translation>Manage all of the dicts</translation>
    </message>
    <message>
        <source>Notebook manager</source>
        <translation>Notebook manager</translation>
    </message>
    <message>
        <source>Manage My Word</source>
        <translation>Manage My Word</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Goto Website</source>
        <translation>Go to the Website</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Sponsor Us...</source>
        <translation>Sponsor Us...</translation>
    </message>
    <message>
        <source>Zindar Help</source>
        <translation>Zindar Help</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Hide The Main window to tray</source>
        <translation>Hide the main window to the tray</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Display The Main window</source>
        <translation>Display the main window</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>The Arabic Chinese English dict
Active Get clipword!</source>
        <translation>The Arabic Chinese English dict
Clipboard capture is on!</translation>
    </message>
    <message>
        <source>The Arabic Chinese English dict
Thanks for support!</source>
        <translation>The Arabic Chinese English dict
Thanks for your support!</translation>
    </message>
    <message>
        <source>Feedback is not available in this version.</source>
        <translation>Feedback is not available in this version.</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Dict Settings</source>
        <translation>Dict Settings</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Startup with system OS start</source>
        <translation>Start with the system</translation>
    </message>
    <message>
        <source>Close to minitray</source>
        <translation>Close to the tray</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Copy the word and result</source>
        <translation>Copy the word and result</translation>
    </message>
    <message>
        <source>History Count</source>
        <translation>History Count</translation>
    </message>
    <message>
        <source>Cloud dict</source>
        <translation>Cloud dict</translation>
    </message>
    <message>
        <source>Auto Sync Local Data To Server</source>
        <translation>Sync local data to the server automatically</translation>
    </message>
    <message>
        <source>Accept Word pefect plan</source>
        <translation>Accept word perfecting tasks</translation>
    </message>
    <message>
        <source>Auto search on Internet</source>
        <translation>Search on the Internet automatically</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About Zindar...</source>
        <translation>About Zindar...</translation>
    </message>
    <message>
        <source>Zindar--About Zindar...</source>
        <translation>About Zindar Dict</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Zindar Dict</source>
        <translation>Zindar Dict</translation>
    </message>
    <message>
        <source>V2.5</source>
        <translation>V2.5</translation>
    </message>
    <message>
        <source>Built on Feb 18 2013</source>
        <translation>Built on Feb 18 2013</translation>
    </message>
    <message>
        <source>Copyright (C) Zindar Software. All rights reserved.</source>
        <translation>Copyright (C) Zindar Software. All rights reserved.</translation>
    </message>
    <message>
        <source>E-mail: support@zindar.example</source>
        <translation>E-mail: support@zindar.example</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;This program and its dictionaries are protected by copyright law. Copying or distributing them without permission is not allowed.&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;This program and its dictionaries are protected by copyright law. Copying or distributing them without permission is not allowed.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Author: the Zindar Dict team</source>
        <translation>Author: the Zindar Dict team</translation>
    </message>
    <message>
        <source>Zindar web site</source>
        <translation>Zindar web site</translation>
    </message>
    <message>
        <source>Zindar community</source>
        <translation>Zindar community</translation>
    </message>
    <message>
        <source>The Zindar Dict team</source>
        <translation>The Zindar Dict team</translation>
    </message>
    <message>
        <source>Thanks for support us!welcome suggestions!</source>
        <translation>Thanks for your support! Suggestions are welcome!</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>The Quran in %1 (%2): translated by %3, from quran-json 3.1.2; source and terms: %4</source>
        <translation>The Quran in %1 (%2): translated by %3, from quran-json 3.1.2; source and terms: %4</translation>
    </message>
</context>
<context>
    <name>QAddwordDialog</name>
    <message>
        <source>Perfect the Word</source>
        <translation>Perfect the Word</translation>
    </message>
    <message>
        <source>Add the Word</source>
        <translation>Add the Word</translation>
    </message>
    <message>
        <source>Add/Perfect the Word</source>
        <translation>Add/Perfect the Word</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>Example</translation>
    </message>
    <message>
        <source>Explain</source>
        <translation>Explain</translation>
    </message>
    <message>
        <source>Phonetic</source>
        <translation>Phonetic</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>The Description is Empty!</source>
        <translation>The Description is Empty!</translation>
    </message>
    <message>
        <source>The Word is Empty!</source>
        <translation>The Word is Empty!</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Word</translation>
    </message>
</context>
<context>
    <name>CNotebookMgrDialog</name>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Missed Word</source>
        <translation>Missed Word</translation>
    </message>
    <message>
        <source>New Word</source>
        <translation>New Word</translation>
    </message>
    <message>
        <source>Notebook Manager</source>
        <translation>Notebook Manager</translation>
    </message>
    <message>
        <source>Search History</source>
        <translation>Search History</translation>
    </message>
    <message>
        <source>The notebook manager</source>
        <translation>The notebook manager</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Word</translation>
    </message>
</context>
<context>
    <name>CMyWordDialog</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Add the Word failed!</source>
        <translation>Add the Word failed!</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>Example</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>My Word Manager</source>
        <translation>My Word Manager</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>Word</translation>
    </message>
</context>
<context>
    <name>QDictMgrDialog</name>
    <message numerus="yes">
        <source>%1: %n damaged entries cannot be read</source>
        <translation><numerusform>%1: %n damaged entry cannot be read</numerusform><numerusform>%1: %n damaged entries cannot be read</numerusform></translation>
    </message>
    <message>
        <source>WordLib Manager</source>
        <translation>WordLib Manager</translation>
    </message>
    <message>
        <source>Dictionary Manager</source>
        <translation>Dictionary Manager</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Dict description</source>
        <translation>Dict description</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>status</source>
        <translation>status</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Open Dict</source>
        <translation>Open Dict</translation>
    </message>
    <message>
        <source>Dict Files (*.dict)</source>
        <translation>Dict Files (*.dict)</translation>
    </message>
    <message>
        <source>Index dict：</source>
        <translation>Indexing: </translation>
    </message>
    <message>
        <source>Finished Index：</source>
        <translation>Finished: </translation>
    </message>
    <message>
        <source>Save success!</source>
        <translation>Save success!</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Save failed!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Stop the rebuild and keep the index as it was</source>
        <translation>Stop the rebuild and keep the index as it was</translation>
    </message>
    <message>
        <source>Save cancelled: the index was not changed.</source>
        <translation>Save cancelled: the index was not changed.</translation>
    </message>
    <message>
        <source>AR-CN</source>
        <translation>AR-CN</translation>
    </message>
    <message>
        <source>CN-AR</source>
        <translation>CN-AR</translation>
    </message>
    <message>
        <source>AR-EN</source>
        <translation>AR-EN</translation>
    </message>
    <message>
        <source>EN-AR</source>
        <translation>EN-AR</translation>
    </message>
    <message>
        <source>CN-EN</source>
        <translation>CN-EN</translation>
    </message>
    <message>
        <source>EN-CN</source>
        <translation>EN-CN</translation>
    </message>
    <message>
        <source>AR-CN-EN</source>
        <translation>AR-CN-EN</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>CNotebookMgrDialog</name>
    <message>
        <source>Export…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Save these words as a file that Anki imports</source>
        <translation>Save these words as a file that Anki imports</translation>
    </message>
</context>
<context>
    <name>CMyWordDialog</name>
    <message>
        <source>Export…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Save these words as a file that Anki imports</source>
        <translation>Save these words as a file that Anki imports</translation>
    </message>
</context>
<context>
    <name>AnkiExport</name>
    <message>
        <source>Export for Anki</source>
        <translation>Export for Anki</translation>
    </message>
    <message>
        <source>Anki text files (*.txt)</source>
        <translation>Anki text files (*.txt)</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>The file %1 could not be written: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n word(s) written to %1.
In Anki: File &gt; Import, then choose this file.</source>
        <translation><numerusform>One word written to %1.
In Anki: File &gt; Import, then choose this file.</numerusform><numerusform>%n words written to %1.
In Anki: File &gt; Import, then choose this file.</numerusform></translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Pronunciation</source>
        <translation>Pronunciation</translation>
    </message>
    <message>
        <source>Arabic voice</source>
        <translation>Arabic voice</translation>
    </message>
    <message>
        <source>Chinese voice</source>
        <translation>Chinese voice</translation>
    </message>
    <message>
        <source>English voice</source>
        <translation>English voice</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Best installed voice</source>
        <translation>Best installed voice</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>Chinese (Mandarin)</source>
        <translation>Chinese (Mandarin)</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>%1 (not installed)</source>
        <translation>%1 (not installed)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Looking for the installed voices…</source>
        <translation>Looking for the installed voices…</translation>
    </message>
    <message>
        <source>Voices installed: %1.</source>
        <translation>Voices installed: %1.</translation>
    </message>
    <message>
        <source>None for %1: no speaker button for its words.</source>
        <translation>None for %1: no speaker button for its words.</translation>
    </message>
    <message>
        <source>the speech service lists none</source>
        <translation>the speech service lists none</translation>
    </message>
    <message>
        <source>speech is not available</source>
        <translation>speech is not available</translation>
    </message>
    <message>
        <source>No voice is installed, so no word can be spoken (%1). On Debian: install speech-dispatcher-espeak-ng and qt6-speech-speechd-plugin.</source>
        <translation>No voice is installed, so no word can be spoken (%1). On Debian: install speech-dispatcher-espeak-ng and qt6-speech-speechd-plugin.</translation>
    </message>
</context>
</TS>
