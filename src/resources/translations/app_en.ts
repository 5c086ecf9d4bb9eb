<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Zindar Dict</source>
        <translation>Zindar Dict</translation>
    </message>
    <message>
        <source>Zindar--The First Chinese Arabic English Translation tool</source>
        <translation>Zindar Dict — Chinese, Arabic and English dictionary</translation>
    </message>
    <message>
        <source>The First Chinese Arabic English Translation tool</source>
        <translation>The First Chinese Arabic English Translation tool</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>To Mini</source>
        <translation>To Mini</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Dictionary</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>Quran</source>
        <translation>Quran</translation>
    </message>
    <message>
        <source>Previous word</source>
        <translation>Previous word</translation>
    </message>
    <message>
        <source>Next word</source>
        <translation>Next word</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Search on the web</source>
        <translation>Search on the web</translation>
    </message>
    <message>
        <source>ArabicInput</source>
        <translation>Arabic input</translation>
    </message>
    <message>
        <source>Active Arabic Input</source>
        <translation>Active Arabic Input</translation>
    </message>
    <message>
        <source>Input keyword</source>
        <translation>Input keyword</translation>
    </message>
    <message>
        <source>Quick Guide</source>
        <translation>Quick Guide</translation>
    </message>
    <message>
        <source>Zindar Web</source>
        <translation>Zindar Web</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Arabic Typing</source>
        <translation>Arabic Typing</translation>
    </message>
    <message>
        <source>Arabic Input</source>
        <translation>Arabic Input</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>HomePage</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>Search Page</source>
        <translation>Search Page</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Bing</source>
        <translation>Bing</translation>
    </message>
    <message>
        <source>Youdao</source>
        <translation>Youdao</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Previous verse</source>
        <translation>Previous verse</translation>
    </message>
    <message>
        <source>Next verse</source>
        <translation>Next verse</translation>
    </message>
    <message>
        <source>Select Chapter</source>
        <translation>Select Chapter</translation>
    </message>
    <message>
        <source>Select Section</source>
        <translation>Select Section</translation>
    </message>
    <message>
        <source>Input Quran to search</source>
        <translation>Input Quran to search</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>My Word</source>
        <translation>My Word</translation>
    </message>
    <message>
        <source>Add New word</source>
        <translation>Add New word</translation>
    </message>
    <message>
        <source>Notebook</source>
        <translation>Notebook</translation>
    </message>
    <message>
        <source>Capture Clipboard</source>
        <translation>Capture Clipboard</translation>
    </message>
    <message>
        <source>Translate into:</source>
        <translation>Translate into:</translation>
    </message>
    <message>
        <source>Offline gloss</source>
        <translation>Offline gloss</translation>
    </message>
    <message>
        <source>Word by word from the installed dictionaries, without the network</source>
        <translation>Word by word from the installed dictionaries, without the network</translation>
    </message>
</context>
</TS>
