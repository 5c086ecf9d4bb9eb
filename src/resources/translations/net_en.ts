<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>Google Translate</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>Waiting for Google Translate...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>Waiting for LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>No answer from %1.</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>%1 gave no translation.</source>
        <translation>%1 gave no translation.</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>Dictionary gloss (offline)</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>No word of the text is in the installed dictionaries.</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>Online translation by</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>Google Translate</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>Please enter your name.</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>Please write your feedback.</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>Your feedback has been sent. Thank you for your support!</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>Your feedback could not be sent. Please check the network connection.</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
